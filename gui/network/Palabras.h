// The words of the peer protocol as the program reads and writes them with Qt: the
// words themselves, their forms and their ranks in the outgoing queue are the table
// of PalabrasTabla.h, which the network game's rules (no Qt) and the tools share.
#pragma once

#include "network/PalabrasTabla.h"

#include <QString>
#include <QStringView>

namespace tvp {

// The message is the word alone.
bool Es(QStringView mensaje, const char* palabra);
// The message begins with the word.
bool Empieza(QStringView mensaje, const char* palabra);

// The word of the table a message begins with, the longest that fits; nullptr when
// it begins with none.
const Palabra* PalabraDe(QStringView mensaje);

// "TVP " and a part of the stream, and its field when it has one ("TVP T B").
QString Tvp(const char* parte, const QString& campo = QString());
// The message is the stream's part with no field ("TVP Iniciar").
bool EsTvp(QStringView mensaje, const char* parte);

}  // namespace tvp
