#!/usr/bin/env python3
"""Arma modelo/tablas/guia.json con las fichas escritas en los NN_*.txt de esta carpeta.

Formato de cada archivo:
  # comentario
  @categoria id        @nombre Título        @pregunta ¿…?  (sin @pregunta: null)
  @tipo metodo         (tipo de las fichas que no dicen otro)
  == id                la ficha; el título es el id
  == id(...)           el título es el id seguido de "(...)" (o "()")
  == id = Título       el título es otro
  clave: valor         que_es, para_que, ojo, estado, nodo, en_godot, tipo, nivel
  tags: a, b           hereda y relacionado también van separados por comas
  cuando: uno; dos     las situaciones van separadas por punto y coma
  como_se_usa:         seguido de líneas "| código" (la barra y un blanco se sacan)

Uso: generar.py            escribe el JSON
     generar.py --revisar  solo dice si el JSON está al día (sale con 1 si no)
"""
import json
import pathlib
import re
import sys

CARPETA = pathlib.Path(__file__).resolve().parent
SALIDA = CARPETA.parent / 'guia.json'
NOTA = ('Guía de referencia de Mi Tolvo. No se edita a mano: se arma con '
        'modelo/tablas/guia/generar.py a partir de los NN_*.txt de esa carpeta.')
TEXTOS = ('que_es', 'para_que', 'ojo', 'estado', 'nodo', 'en_godot', 'tipo')
LISTAS_COMA = ('tags', 'hereda', 'relacionado')
TIPOS = {'nodo', 'keyword', 'metodo', 'funcion_global', 'funcion_virtual', 'clase', 'singleton',
         'enum', 'literal', 'constante', 'propiedad'}


SIN_TERMINAR = []  # fichas a las que les falta el qué es, el para qué o el ejemplo


class Falla(Exception):
    pass


def partir(valor, separador):
    return [p.strip() for p in valor.split(separador) if p.strip()]


def leer_archivo(ruta):
    categoria = {'id': '', 'nombre': '', 'pregunta': None, 'tipo': '', 'entradas': []}
    ficha = None
    en_codigo = False
    for numero, linea in enumerate(ruta.read_text(encoding='utf-8').split('\n'), 1):
        donde = f'{ruta.name}:{numero}'
        if en_codigo and linea.startswith('|'):
            ficha['como_se_usa'].append(linea[2:] if linea.startswith('| ') else linea[1:])
            continue
        en_codigo = False
        if not linea.strip() or linea.startswith('#'):
            continue
        if linea.startswith('@'):
            clave, _, valor = linea[1:].partition(' ')
            if clave not in ('categoria', 'nombre', 'pregunta', 'tipo'):
                raise Falla(f'{donde}: clave de categoría desconocida «{clave}»')
            categoria['id' if clave == 'categoria' else clave] = valor.strip()
            continue
        if linea.startswith('== '):
            cabeza = linea[3:].strip()
            if ' = ' in cabeza:
                ident, _, nombre = cabeza.partition(' = ')
            else:
                ident = cabeza.split('(')[0]
                nombre = cabeza
            ficha = {'id': ident.strip(), 'nombre': nombre.strip(), 'tipo': categoria['tipo'],
                     'como_se_usa': [], 'nivel': 1, '_donde': donde}
            categoria['entradas'].append(ficha)
            continue
        if ficha is None:
            raise Falla(f'{donde}: texto antes de la primera ficha')
        clave, dos_puntos, valor = linea.partition(':')
        if not dos_puntos:
            raise Falla(f'{donde}: falta «clave:»')
        valor = valor.strip()
        if clave == 'como_se_usa':
            en_codigo = True
        elif clave in TEXTOS:
            ficha[clave] = valor
        elif clave in LISTAS_COMA:
            ficha[clave] = partir(valor, ',')
        elif clave == 'cuando':
            ficha[clave] = partir(valor, ';')
        elif clave == 'nivel':
            ficha[clave] = int(valor)
        else:
            raise Falla(f'{donde}: clave desconocida «{clave}»')
    return categoria


def a_json(categoria):
    entradas = []
    for f in categoria['entradas']:
        if f['tipo'] not in TIPOS:
            raise Falla(f'{f["_donde"]}: tipo desconocido «{f["tipo"]}»')
        if (f['tipo'] in ('metodo', 'propiedad')) != ('nodo' in f):
            raise Falla(f'{f["_donde"]}: «nodo» va en los métodos y propiedades, y solo en ellos')
        if not (f.get('que_es') and f.get('para_que') and f['como_se_usa']):
            SIN_TERMINAR.append(f['_donde'])
        e = {'id': f['id'], 'nombre': f['nombre'], 'tipo': f['tipo']}
        if 'nodo' in f:
            e['nodo'] = f['nodo']
        if categoria['id'] == 'nodos':
            e['en_godot'] = f.get('en_godot', '')
            e['hereda'] = f.get('hereda', [])
        e['que_es'] = f['que_es']
        e['para_que'] = f['para_que']
        e['como_se_usa'] = '\n'.join(f['como_se_usa']).rstrip('\n')
        e['ojo'] = f.get('ojo', '')
        if f.get('estado'):
            e['estado'] = f['estado']
        e['tags'] = f.get('tags', [])
        e['cuando'] = f.get('cuando', [])
        e['relacionado'] = f.get('relacionado', [])
        e['nivel'] = f['nivel']
        entradas.append(e)
    return {'id': categoria['id'], 'nombre': categoria['nombre'], 'pregunta': categoria['pregunta'],
            'entradas': entradas}


def ficha(categorias, clave):
    """La misma búsqueda en tres pasadas que DatosGuia::ficha; da (pasada, ficha)."""
    todas = [e for c in categorias for e in c['entradas']]
    for pasada, tomar in ((1, lambda e: e['id']), (2, lambda e: e['nombre']),
                          (3, lambda e: e['nombre'].split('(')[0].strip())):
        for e in todas:
            if tomar(e) == clave:
                return pasada, e
    return 0, None


def revisar_y_contar(categorias):
    pasadas = [0, 0, 0, 0]
    for c in categorias:
        for e in c['entradas']:
            if len(set(e['relacionado'])) != len(e['relacionado']):
                raise Falla(f'{c["id"]}/{e["id"]}: una ficha relacionada está dos veces')
            for clave in e['relacionado']:
                pasada, _ = ficha(categorias, clave)
                if pasada == 0:
                    raise Falla(f'{c["id"]}/{e["id"]}: «{clave}» no lleva a ninguna ficha')
                if clave == e['id']:
                    raise Falla(f'{c["id"]}/{e["id"]}: se relaciona consigo misma')
                pasadas[pasada] += 1
    todas = [e for c in categorias for e in c['entradas']]
    sin_ojo = sum(1 for e in todas if not e['ojo'])
    sin_cuando = sum(1 for e in todas if not e['cuando'])
    print(f'{len(categorias)} categorías, {len(todas)} fichas; sin «ojo»: {sin_ojo}; '
          f'sin «cuando»: {sin_cuando}; relacionadas: {sum(pasadas)} '
          f'({pasadas[1]} por id, {pasadas[2]} por nombre, {pasadas[3]} por nombre antes de «(»)',
          file=sys.stderr)
    if SIN_TERMINAR:
        raise Falla(f'a {len(SIN_TERMINAR)} fichas les falta el qué es, el para qué o el ejemplo '
                    f'(la primera en {SIN_TERMINAR[0]})')


def main():
    try:
        categorias = [a_json(leer_archivo(r)) for r in sorted(CARPETA.glob('[0-9][0-9]_*.txt'))]
        revisar_y_contar(categorias)
    except Falla as falla:
        print(f'generar.py: {falla}', file=sys.stderr)
        return 2
    texto = json.dumps({'nota': NOTA, 'categorias': categorias}, ensure_ascii=False, indent=1) + '\n'
    if '--revisar' in sys.argv[1:]:
        al_dia = SALIDA.exists() and SALIDA.read_text(encoding='utf-8') == texto
        if not al_dia:
            print('generar.py: guia.json no está al día; corré modelo/tablas/guia/generar.py',
                  file=sys.stderr)
        return 0 if al_dia else 1
    SALIDA.write_text(texto, encoding='utf-8')
    return 0


if __name__ == '__main__':
    sys.exit(main())
