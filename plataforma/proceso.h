#pragma once

class QProcess;

namespace quimbal::plataforma {

// En Windows el proceso se crea con CREATE_NO_WINDOW: el motor no abre una consola.
void sinConsola(QProcess& proceso);

}  // namespace quimbal::plataforma
