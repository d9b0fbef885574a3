// Escribe los trece sonidos de los juegos de bloques en la carpeta dada.
// Es determinista: los archivos que se guardan en app/sonidos salen de acá, y
// una prueba comprueba que siguen siendo los mismos.
#include "sonidos.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Uso: %s carpeta\n", argv[0]);
        return 2;
    }
    auto todos = efectos();
    for (auto& m : musicas())
        todos.push_back(std::move(m));
    for (const auto& [nombre, senal] : todos) {
        std::ofstream archivo(std::string(argv[1]) + "/" + nombre, std::ios::binary);
        const std::string bytes = sintesis::wav(senal);
        archivo.write(bytes.data(), std::streamsize(bytes.size()));
        if (!archivo) {
            std::fprintf(stderr, "No se pudo escribir %s\n", nombre.c_str());
            return 1;
        }
    }
    return 0;
}
