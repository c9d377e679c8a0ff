/*
 * Reads and writes the fields of the peer messages. Each reader strips its word and one blank
 * through Tras, or a header built with Tvp, checks each field and returns nothing on any mismatch.
 * Each writer joins the word, a blank and the fields through Con. Every number goes through
 * Numero, which caps length and value before the caller narrows it.
 */
#include "network/Campos.h"

#include "network/Palabras.h"

#include <QStringList>

#include <cstring>

namespace tvp {

namespace {

bool SoloDigitos(QStringView t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A number of digits only, at most `maximo`.
std::optional<long long> Numero(QStringView t, long long maximo) {
    // Twelve digits at most keeps v*10 inside long long. Leading zeros count toward the limit.
    if (!SoloDigitos(t) || t.size() > 12) return std::nullopt;
    long long v = 0;
    for (QChar c : t) v = v * 10 + (c.unicode() - u'0');
    if (v > maximo) return std::nullopt;
    return v;
}

int Cifra(QChar c) { return c.unicode() - u'0'; }

// The text after a message's word and its blank; nothing when the message does not
// begin so.
std::optional<QStringView> Tras(const QString& m, const char* palabra) {
    const qsizetype n = qsizetype(std::strlen(palabra));
    // The word must be followed by a blank and at least one more character: "TIME" alone and
    // "TIMEx" give nothing.
    if (!Empieza(m, palabra) || m.size() <= n || m[n] != u' ') return std::nullopt;
    return QStringView(m).mid(n + 1);
}

QString Con(const char* palabra, const QString& campos) { return QLatin1String(palabra) + u' ' + campos; }

// Four square digits (each 1 to 8) and a promotion code of digits, "" meaning 0.
std::optional<Jugada> Casillas(QStringView t, bool codigoObligado) {
    if (t.size() < 4) return std::nullopt;
    Jugada j;
    int* d[] = {&j.x1, &j.y1, &j.x2, &j.y2};
    for (int i = 0; i < 4; ++i) {
        // Worked example: "52547" gives x1 5, y1 2, x2 5, y2 4, then piece 7.
        if (t[i] < u'1' || t[i] > u'8') return std::nullopt;
        *d[i] = Cifra(t[i]);
    }
    QStringView codigo = t.mid(4);
    if (codigo.isEmpty()) {
        // LeerMovimiento demands a code. LeerJugadaTvp accepts none and leaves the piece at 0.
        if (codigoObligado) return std::nullopt;
        return j;
    }
    auto p = Numero(codigo, 12);
    // The code may be at most two digits and at most 12, so "012" fails though its value is 12.
    if (!p || codigo.size() > 2) return std::nullopt;
    j.pieza = int(*p);
    return j;
}

}  // namespace

std::optional<Jugada> LeerMovimiento(const QString& m) {
    const auto resto = Tras(m, palabra::Movimiento);
    if (!resto) return std::nullopt;
    return Casillas(*resto, true);
}

QString TextoMovimiento(const Jugada& j) {
    // The piece is always written, 0 included, because LeerMovimiento requires it.
    return Con(palabra::Movimiento, QString("%1%2%3%4%5").arg(j.x1).arg(j.y1).arg(j.x2).arg(j.y2).arg(j.pieza));
}

std::optional<Jugada> LeerJugadaTvp(const QString& m) {
    const QString cabeza = Tvp(corriente::Jugada) + u' ';
    if (!m.startsWith(cabeza)) return std::nullopt;
    return Casillas(QStringView(m).mid(cabeza.size()), false);
}

std::optional<Tiempo> LeerTime(const QString& m) {
    const auto campos = Tras(m, palabra::Time);
    if (!campos) return std::nullopt;
    QStringView resto = *campos;
    const qsizetype dos = resto.indexOf(u':');
    // No colon, no clock. "TIME 3:5" reads as 3 min 5 s, and the writer emits the same unpadded
    // form.
    if (dos < 0) return std::nullopt;
    auto min = Numero(resto.left(dos), kMinutosMaximos);
    auto seg = Numero(resto.mid(dos + 1), 59);
    if (!min || !seg) return std::nullopt;
    return Tiempo{long(*min), long(*seg)};
}

QString TextoTime(const Tiempo& t) { return Con(palabra::Time, QString("%1:%2").arg(t.minutos).arg(t.segundos)); }

std::optional<Tiempo> LeerTiempoTvp(const QString& m) {
    const QString blancas = Tvp(corriente::RelojBlancas) + u' ', negras = Tvp(corriente::RelojNegras) + u' ';
    if (!m.startsWith(blancas) && !m.startsWith(negras)) return std::nullopt;
    QStringView ficha = QStringView(m).mid(blancas.size());
    // Four or five digits: two or three of minutes, then two of seconds. "12530" gives 125 min 30
    // s.
    if (ficha.size() != 4 && ficha.size() != 5) return std::nullopt;
    if (!SoloDigitos(ficha)) return std::nullopt;
    auto min = Numero(ficha.left(ficha.size() - 2), 999);
    auto seg = Numero(ficha.right(2), 59);
    if (!min || !seg) return std::nullopt;
    return Tiempo{long(*min), long(*seg)};
}

std::optional<Propuesta> LeerNuevoJuego(const QString& m) {
    const auto campos = Tras(m, palabra::NuevoJuego);
    // The blanks must sit at positions 1 and 3, and at least five characters leave one for the
    // minutes. "2 A 0" is the shortest accepted form.
    if (!campos || campos->size() < 5 || (*campos)[1] != u' ' || (*campos)[3] != u' ') return std::nullopt;
    const QStringView c = *campos;
    Propuesta p;
    if (c[0] != u'1' && c[0] != u'2') return std::nullopt;
    p.color = Cifra(c[0]);
    // A non-ASCII letter counts as Ninguna and is refused.
    p.tipo = c[2].unicode() < 128 ? tipo_partida::DeLetra(std::string(1, char(c[2].unicode())))
                                  : tipo_partida::Tipo::Ninguna;
    if (p.tipo == tipo_partida::Tipo::Ninguna) return std::nullopt;
    auto min = Numero(c.mid(4), kMinutosMaximos);
    if (!min) return std::nullopt;
    p.minutos = long(*min);
    // A rated proposal needs at least one minute; a friendly one must have exactly 0.
    if (p.tipo == tipo_partida::Tipo::Puntuable && p.minutos < 1) return std::nullopt;
    if (p.tipo == tipo_partida::Tipo::Amistosa && p.minutos != 0) return std::nullopt;
    return p;
}

QString TextoNuevoJuego(const Propuesta& p) {
    return Con(
        palabra::NuevoJuego,
        QString("%1 %2 %3").arg(p.color).arg(QString::fromStdString(tipo_partida::Letra(p.tipo))).arg(p.minutos));
}

std::optional<std::array<std::int32_t, 5>> LeerRanking(const QString& m) {
    const auto resto = Tras(m, palabra::Ranking);
    if (!resto) return std::nullopt;
    // Four or six dash-separated fields are refused, and a minus sign fails the digit test.
    const QStringList campos = resto->toString().split(u'-');
    if (campos.size() != 5) return std::nullopt;
    std::array<std::int32_t, 5> v{};
    for (int i = 0; i < 5; ++i) {
        // The cap keeps each value unchanged through the int32 cast.
        auto n = Numero(campos[i], 2147483647LL);
        if (!n) return std::nullopt;
        v[size_t(i)] = std::int32_t(*n);
    }
    return v;
}

QString TextoRanking(const std::array<std::int32_t, 5>& v) {
    return Con(palabra::Ranking, QString("%1-%2-%3-%4-%5").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]).arg(v[4]));
}

std::optional<Epd> LeerEpd(const QString& m) {
    const qsizetype n = qsizetype(std::strlen(palabra::Epd));
    if (!Tras(m, palabra::Epd)) return std::nullopt;
    Epd e;
    qsizetype i = n + 1;
    // An optional T comes straight after the blank. Worked example: "EPD T2N fen" gives formaT,
    // side 2, colour N and fen "fen".
    if (m.size() > i && m[i] == u'T') {
        e.formaT = true;
        ++i;
    }
    // At least four characters from i guarantee one character of FEN after the blank.
    if (m.size() < i + 4 || m[i + 2] != u' ') return std::nullopt;
    if (m[i] != u'1' && m[i] != u'2') return std::nullopt;
    e.lado = Cifra(m[i]);
    if (m[i + 1] != u'B' && m[i + 1] != u'N') return std::nullopt;
    e.color = m[i + 1];
    e.fen = m.mid(i + 3);
    // A FEN of blanks only is refused.
    if (e.fen.trimmed().isEmpty()) return std::nullopt;
    return e;
}

QString TextoEpd(const Epd& e) {
    // A null colour is written as nothing.
    const QString color = e.color.isNull() ? QString() : QString(e.color);
    return Con(palabra::Epd, QString(e.formaT ? "T" : "") + QString::number(e.lado) + color + u' ' + e.fen);
}

std::optional<QChar> LeerTvpT(const QString& m) {
    const QString cabeza = Tvp(corriente::Dato) + u' ';
    // Exactly one character may follow the header.
    if (m.size() != cabeza.size() + 1 || !m.startsWith(cabeza)) return std::nullopt;
    const QChar x = m.back();
    if (QStringLiteral("BNAR012").contains(x)) return x;
    return std::nullopt;
}

std::optional<int> LeerBandera(const QString& m) {
    const auto resto = Tras(m, palabra::Bandera);
    if (!resto || resto->size() != 1) return std::nullopt;
    if ((*resto)[0] == u'B') return 1;
    if ((*resto)[0] == u'N') return 2;
    return std::nullopt;
}

// Any side other than 1 is written as N.
QString TextoBandera(int lado) { return Con(palabra::Bandera, lado == 1 ? "B" : "N"); }

QString TextoVersion(const QString& version) { return Con(palabra::VersionTV, version); }

QString TextoChat(const QString& linea) { return Con(palabra::Mensaje, linea); }

QString NickDeMensaje(const QString& texto, bool saludo) {
    QString nick;
    if (texto.startsWith(u'<')) {
        // Because text[0] is '<', any '>' found lies past it. "<abc> hi" gives abc, and "<>" gives
        // an empty nick, which is refused below.
        const qsizetype fin = texto.indexOf(u'>');
        if (fin > 0) nick = texto.mid(1, fin - 1);
    } else if (texto.startsWith(QLatin1String("*** "))) {
        // The last blank-separated word: "*** a is now b" gives b, and a trailing blank gives "",
        // which is refused.
        nick = texto.section(u' ', -1);
    } else if (saludo) {
        nick = texto.section(u' ', 0, 0);
    }
    return nick.size() >= 1 && nick.size() <= 9 ? nick : QString();
}

}  // namespace tvp
