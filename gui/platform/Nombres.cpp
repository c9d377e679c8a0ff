/*
 * Matches names against real directory entries without regard to case, and carries file names that
 * are not UTF-8 through QString without loss. Listar gives EntradaReal and the listing functions
 * the same name-sorted view of a folder, hidden and system entries included, and RutaReal resolves
 * a path one part at a time through EntradaReal. DeBytes and Bytes are inverse mappings that keep
 * each invalid byte as a lone low surrogate. Existe, EsFichero and FicherosNoUtf8 turn text back
 * into raw bytes with Bytes before calling the system, and Carpeta gives a folder with a non-UTF-8
 * name a name Qt can use.
 */
#include "platform/Nombres.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nombres {

namespace {
QStringList Listar(const QString& carpeta, QDir::Filters filtros) {
    QDir dir(carpeta);
    if (!dir.exists()) return {};
    return dir.entryList(filtros | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
}  // namespace

// An exact match is checked first, so it wins over other case variants. Otherwise the first
// case-insensitive match in the sorted listing is taken, so the choice among several variants does
// not depend on directory order.
QString EntradaReal(const QString& carpeta, const QString& nombre) {
    if (QFileInfo::exists(ConBarra(carpeta) + nombre)) return nombre;
    const QStringList entradas = Listar(carpeta, QDir::AllEntries);
    for (const QString& e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0) return e;
    return nombre;
}

QString RutaReal(const QString& base, const QString& relativa) {
    QString ruta = base;
    const QStringList partes = relativa.split(u'/', Qt::SkipEmptyParts);
    for (int i = 0; i < partes.size(); ++i) {
        // Each part is matched inside the path resolved so far, so a wrongly cased folder early in
        // the path still lets later parts be found. Empty parts are dropped, so "a//b" resolves
        // like "a/b".
        ruta = ConBarra(ruta) + EntradaReal(ruta, partes[i]);
    }
    if (relativa.endsWith(u'/')) ruta = ConBarra(ruta);
    return ruta;
}

QStringList Ficheros(const QString& carpeta) { return Listar(carpeta, QDir::Files); }

QStringList Carpetas(const QString& carpeta) { return Listar(carpeta, QDir::Dirs); }

QString ConBarra(const QString& carpeta) {
    if (carpeta.endsWith(u'/')) return carpeta;
    return carpeta + u'/';
}

namespace {
// The length of the valid UTF-8 sequence at `i`, or 0.
qsizetype SecuenciaUtf8(const QByteArray& b, qsizetype i) {
    const auto u = [&b](qsizetype k) { return static_cast<unsigned char>(b[k]); };
    const unsigned char c = u(i);
    if (c < 0x80) return 1;
    qsizetype n = 0;
    unsigned char menor = 0x80, mayor = 0xBF;  // the second byte's range
    // Lead bytes 0x80..0xC1 and 0xF5..0xFF fall through to 0: continuation bytes, overlong
    // two-byte forms and values past the Unicode range.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) menor = 0xA0;  // no overlong form
        if (c == 0xED) mayor = 0x9F;  // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) menor = 0x90;
        if (c == 0xF4) mayor = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut short by the end of the array fails here, before its later bytes are read. E0
    // 80 80 fails because its second byte is below 0xA0.
    if (i + n > b.size() || u(i + 1) < menor || u(i + 1) > mayor) return 0;
    for (qsizetype k = 2; k < n; ++k)
        if (u(i + k) < 0x80 || u(i + k) > 0xBF) return 0;
    return n;
}
}  // namespace

// Valid runs are collected from tramo and decoded in one call. Every failing byte is at least
// 0x80, so its surrogate lies in U+DC80..U+DCFF; the bytes 61 FF 62 give "a", U+DCFF, "b".
QString DeBytes(const QByteArray& bytes) {
    QString texto;
    qsizetype i = 0, tramo = 0;
    while (i < bytes.size()) {
        if (const qsizetype n = SecuenciaUtf8(bytes, i)) {
            i += n;
            continue;
        }
        texto += QString::fromUtf8(bytes.constData() + tramo, i - tramo);
        texto += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[i])));
        tramo = ++i;
    }
    return texto + QString::fromUtf8(bytes.constData() + tramo, i - tramo);
}

QByteArray Bytes(const QString& nombre) {
    QByteArray bytes;
    qsizetype tramo = 0;
    for (qsizetype i = 0; i < nombre.size(); ++i) {
        const char16_t c = nombre[i].unicode();
        // Only a low surrogate in that range with no high surrogate before it stands for a byte;
        // one that completes a pair is a real character and stays UTF-8.
        const bool suelto = c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !nombre[i - 1].isHighSurrogate());
        if (!suelto) continue;
        bytes += nombre.mid(tramo, i - tramo).toUtf8();
        bytes += char(c - 0xDC00);
        tramo = i + 1;
    }
    return bytes + nombre.mid(tramo).toUtf8();
}

QStringList FicherosNoUtf8(const QString& carpeta) {
    QStringList nombres;
    const QByteArray ruta = Bytes(ConBarra(carpeta));
    DIR* d = ::opendir(ruta.constData());
    if (!d) return nombres;
    std::vector<QByteArray> crudos;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray n(e->d_name);
        struct stat st {};
        // A name is not UTF-8 exactly when decoding and re-encoding it does not give its bytes
        // back, so "." and ".." drop out here; stat follows links.
        if (DeBytes(n).toUtf8() != n && ::stat((ruta + n).constData(), &st) == 0 && S_ISREG(st.st_mode))
            crudos.push_back(n);
    }
    ::closedir(d);
    // The names are sorted by their raw bytes before decoding.
    std::sort(crudos.begin(), crudos.end());
    for (const QByteArray& n : crudos) nombres << DeBytes(n);
    return nombres;
}

bool Existe(const QString& ruta) {
    struct stat st {};
    return ::stat(Bytes(ruta).constData(), &st) == 0;
}

bool EsFichero(const QString& ruta) {
    struct stat st {};
    return ::stat(Bytes(ruta).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString Carpeta(const QByteArray& bytes) {
    const QString nombre = DeBytes(bytes);
    if (nombre.toUtf8() == bytes) return nombre;
    // One descriptor for each folder, while the name still leads to it. One given out
    // before stays open: its name may be in use.
    static std::map<QByteArray, int> abiertas;
    struct stat ahora {};
    struct stat antes {};
    const auto a = abiertas.find(bytes);
    // A cached descriptor is reused only while the name still reaches the same device and inode; a
    // folder that was replaced or cannot be stat'ed gets a new descriptor.
    const bool sigue = a != abiertas.end() && ::stat(bytes.constData(), &ahora) == 0 &&
                       ::fstat(a->second, &antes) == 0 && ahora.st_dev == antes.st_dev && ahora.st_ino == antes.st_ino;
    if (!sigue) {
        const int fd = ::open(bytes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // When the folder cannot be opened, its decoded name is returned as it is.
        if (fd < 0) return nombre;
        abiertas[bytes] = fd;
    }
    return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(abiertas[bytes]);
}

}  // namespace nombres
