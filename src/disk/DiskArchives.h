#pragma once

#include "common/Language.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Disk images as collections ship them: gzip (.adz, .adf.gz), archives holding .adf
// files (.zip, .lha/.lzh, .7z, .tar.*), and DMS through the xdms program. Archives are
// outside input: whatever they say, nothing larger than kMaxImageBytes is unpacked.
namespace diskarchive {

constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;

enum class Kind { Plain, Gzip, Archive, Dms };
Kind kindOf(const QString& path);

struct Image {
    QString name;  // inside the archive
    int index = 0; // among the archive's images, in archive order
};

// The images an archive holds (one for gzip and DMS); empty with `error` when it holds
// none or cannot be read.
QList<Image> list(const QString& path, Language language, QString* error);

// The bytes of one image; nothing, with `error`, when it cannot be unpacked whole.
std::optional<QByteArray> unpack(const QString& path, const Image& image, Language language,
                                 QString* error);

// The file dialog's filter: the images and everything they come packed in.
QString dialogFilter();

// The program that unpacks DMS (tests point it elsewhere).
void setDmsProgram(const QString& program);

} // namespace diskarchive
