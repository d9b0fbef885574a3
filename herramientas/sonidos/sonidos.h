#pragma once

#include "sintesis.h"

#include <string>
#include <utility>
#include <vector>

// Los trece sonidos que lleva todo juego de bloques: nombre de archivo y señal.
std::vector<std::pair<std::string, sintesis::Senal>> efectos();
std::vector<std::pair<std::string, sintesis::Senal>> musicas();
