/*
 * Wraps one chmlib handle. open or openNative sets it, closing any previous one, and the
 * destructor closes it. read pulls one object's bytes within a size limit, objects lists stored
 * paths through chmlib's enumeration callback, and pages keeps the HTML ones of that list.
 */
#include "ChmFile.h"

#include <QFile>
#include <chm_lib.h>
#include <limits>

ChmFile::~ChmFile() {
    if (m_file)
        chm_close(m_file);
}

bool ChmFile::open(const QString& path) {
    return openNative(QFile::encodeName(path));
}

bool ChmFile::openNative(const QByteArray& nativePath) {
    // A failed reopen leaves no file open, since the old handle is closed first.
    if (m_file)
        chm_close(m_file);
    m_file = chm_open(nativePath.constData());
    return m_file != nullptr;
}

QByteArray ChmFile::read(const QString& path, qint64 maxBytes) const {
    if (!m_file)
        return {};
    chmUnitInfo unit{};
    const QByteArray name = (path.startsWith(u'/') ? path : u'/' + path).toUtf8();
    if (chm_resolve_object(m_file, name.constData(), &unit) != CHM_RESOLVE_SUCCESS)
        return {};
    // A broken file can claim any length; a help page is never this large.
    if (unit.length == 0 || unit.length > LONGUINT64(maxBytes))
        return {};
    // Room for the claimed length; the buffer is then cut back to what chmlib actually returned,
    // and left empty when it returned nothing or an error.
    QByteArray data(qsizetype(unit.length), Qt::Uninitialized);
    const LONGINT64 got = chm_retrieve_object(
        m_file, &unit, reinterpret_cast<unsigned char*>(data.data()), 0, LONGINT64(unit.length));
    data.resize(got > 0 ? qsizetype(got) : 0);
    return data;
}

QStringList ChmFile::pages() const {
    // No limit on the count before filtering by .html or .htm, ignoring case.
    QStringList found = objects(std::numeric_limits<int>::max());
    found.removeIf([](const QString& path) {
        return !path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) &&
               !path.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive);
    });
    found.sort();
    return found;
}

QStringList ChmFile::objects(int most) const {
    struct Found {
        QStringList paths;
        int most;
    } found{{}, most};
    if (!m_file)
        return {};
    chm_enumerate(
        m_file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES,
        [](chmFile*, chmUnitInfo* unit, void* context) {
            auto* f = static_cast<Found*>(context);
            // The path is bounded by its array's size, so a name without a terminator is still
            // read within it.
            f->paths.append(QString::fromUtf8(unit->path, qstrnlen(unit->path, sizeof unit->path)));
            // Ends the enumeration once `most` paths are held.
            return f->paths.size() < f->most ? CHM_ENUMERATOR_CONTINUE : CHM_ENUMERATOR_SUCCESS;
        },
        &found);
    return found.paths;
}
