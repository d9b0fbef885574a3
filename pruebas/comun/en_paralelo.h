#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace pruebas {

// Hace `hacer(k)` para k en [0, n) con varios hilos a la vez: cada k es un motor de verdad
// que tarda, y juntos entran en el tiempo de una corrida.
inline void enParalelo(int n, const std::function<void(int)>& hacer) {
    std::atomic<int> siguiente{0};
    std::vector<std::thread> hilos;
    for (int h = 0; h < 6; ++h)
        hilos.emplace_back([&] {
            for (int k; (k = siguiente++) < n;)
                hacer(k);
        });
    for (std::thread& t : hilos)
        t.join();
}

}  // namespace pruebas
