/*
 * Reads a steady clock in milliseconds; only the difference between two readings has meaning.
 */
#include "conexion/reloj.h"

#include <chrono>

namespace quimbal {

qint64 relojMonotono() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace quimbal
