// Un corte a propósito, como el de un chico que apaga la computadora a mitad de un guardado.
// Cargada con LD_PRELOAD, cuenta las llamadas al sistema que cambian archivos (escribir, bajar al
// disco, enlazar, renombrar, borrar) desde que el programa llama a mi_corte_empezar, y mata al
// proceso con SIGKILL justo antes de la número MI_CORTE_EN. Con MI_CORTE_EN=0 solo cuenta:
// mi_corte_terminar escribe la cuenta en el archivo MI_CORTE_CUENTA. Con MI_CORTE_FALLA=1 no mata:
// si la llamada número MI_CORTE_EN escribe o baja al disco, falla como en un disco lleno (ENOSPC).
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long cuenta = 0;
long cortarEn = 0;
bool contando = false;
bool fallar = false;

// Verdadero si esta llamada tiene que fallar por el disco lleno.
bool paso(bool escribe = false) {
    if (!contando)
        return false;
    ++cuenta;
    if (cortarEn <= 0 || cuenta != cortarEn)
        return false;
    if (!fallar)
        ::kill(::getpid(), SIGKILL);
    if (escribe)
        errno = ENOSPC;
    return escribe;
}

template <typename F>
F real(const char* nombre) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nombre));
}

}  // namespace

extern "C" {

void mi_corte_empezar() {
    const char* en = std::getenv("MI_CORTE_EN");
    cortarEn = en ? std::atol(en) : 0;
    fallar = std::getenv("MI_CORTE_FALLA") != nullptr;
    cuenta = 0;
    contando = true;
}

void mi_corte_terminar() {
    contando = false;
    const char* archivo = std::getenv("MI_CORTE_CUENTA");
    if (!archivo)
        return;
    if (FILE* salida = std::fopen(archivo, "w")) {
        std::fprintf(salida, "%ld\n", cuenta);
        std::fclose(salida);
    }
}

ssize_t write(int fd, const void* datos, size_t largo) {
    static const auto f = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (paso(true))
        return -1;
    return f(fd, datos, largo);
}

ssize_t pwrite64(int fd, const void* datos, size_t largo, off64_t donde) {
    static const auto f = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (paso(true))
        return -1;
    return f(fd, datos, largo, donde);
}

ssize_t writev(int fd, const struct iovec* partes, int cuantas) {
    static const auto f = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    if (paso(true))
        return -1;
    return f(fd, partes, cuantas);
}

int fsync(int fd) {
    static const auto f = real<int (*)(int)>("fsync");
    if (paso(true))
        return -1;
    return f(fd);
}

int fdatasync(int fd) {
    static const auto f = real<int (*)(int)>("fdatasync");
    if (paso(true))
        return -1;
    return f(fd);
}

int ftruncate64(int fd, off64_t largo) {
    static const auto f = real<int (*)(int, off64_t)>("ftruncate64");
    paso();
    return f(fd, largo);
}

int link(const char* de, const char* a) {
    static const auto f = real<int (*)(const char*, const char*)>("link");
    paso();
    return f(de, a);
}

int linkat(int dde, const char* de, int da, const char* a, int banderas) {
    static const auto f = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    paso();
    return f(dde, de, da, a, banderas);
}

int rename(const char* de, const char* a) {
    static const auto f = real<int (*)(const char*, const char*)>("rename");
    paso();
    return f(de, a);
}

int renameat(int dde, const char* de, int da, const char* a) {
    static const auto f = real<int (*)(int, const char*, int, const char*)>("renameat");
    paso();
    return f(dde, de, da, a);
}

int renameat2(int dde, const char* de, int da, const char* a, unsigned int banderas) {
    static const auto f = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    paso();
    return f(dde, de, da, a, banderas);
}

int unlink(const char* ruta) {
    static const auto f = real<int (*)(const char*)>("unlink");
    paso();
    return f(ruta);
}

int unlinkat(int dd, const char* ruta, int banderas) {
    static const auto f = real<int (*)(int, const char*, int)>("unlinkat");
    paso();
    return f(dd, ruta, banderas);
}

}  // extern "C"
