#!/usr/bin/env node
// Revisa la sintaxis de archivos GDScript 4 con tree-sitter-gdscript.
// Uso: node revisar.js archivo.gd...
// Escribe una línea por error: archivo<TAB>línea<TAB>texto. Sale con 0 si no hay
// errores, 1 si los hay y 2 si no pudo leer un archivo.
'use strict';
const fs = require('fs');
const path = require('path');
// Cualquier falla propia (falta tree-sitter, por ejemplo) sale con 2, nunca con 1:
// 1 quiere decir "hay errores de sintaxis".
process.on('uncaughtException', (e) => {
    process.stderr.write(`revisar.js: ${e.message}\n`);
    process.exit(2);
});
const Parser = require(path.join(__dirname, 'node_modules', 'tree-sitter'));
const GDScript = require(path.join(__dirname, 'node_modules', 'tree-sitter-gdscript'));

const parser = new Parser();
parser.setLanguage(GDScript);

function errores(nodo, salida) {
    if (!nodo.hasError && !nodo.isMissing) return;
    if (nodo.type === 'ERROR' || nodo.isMissing) {
        const que = nodo.isMissing ? `falta ${nodo.type}` : 'no se entiende';
        salida.push({ linea: nodo.startPosition.row + 1, texto: que });
        if (nodo.isMissing) return;
    }
    for (const hijo of nodo.children) errores(hijo, salida);
}

let hubo = false;
for (const archivo of process.argv.slice(2)) {
    let texto;
    try {
        texto = fs.readFileSync(archivo, 'utf8');
    } catch (e) {
        process.stderr.write(`${archivo}: ${e.message}\n`);
        process.exit(2);
    }
    // El tamaño del búfer de tree-sitter tiene que alcanzar para el archivo entero.
    const arbol = parser.parse(texto, undefined, { bufferSize: Buffer.byteLength(texto) * 2 + 1024 });
    const lista = [];
    errores(arbol.rootNode, lista);
    for (const e of lista) process.stdout.write(`${archivo}\t${e.linea}\t${e.texto}\n`);
    if (lista.length) hubo = true;
}
process.exit(hubo ? 1 : 0);
