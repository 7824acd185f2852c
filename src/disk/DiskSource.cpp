/*
 * Turns a file into the disk image it stands for. A plain file is used as it is; a packing is
 * listed, one image is chosen by name, by asking, or as its only image, and that image is
 * unpacked. Every failure is told through prompts before nothing is returned.
 */
#include "DiskSource.h"

#include "common/Prompts.h"
#include "disk/DiskArchives.h"
#include "text/Texts.h"

namespace disksource {

std::optional<Source> open(const QString& path, const QString& member, const QString& shownName,
                           Prompts& prompts, Language language) {
    const diskarchive::Kind kind = diskarchive::kindOf(path);
    if (kind == diskarchive::Kind::Plain)
        return Source{};
    QString error;
    const QList<diskarchive::Image> images = diskarchive::list(path, kind, language, &error);
    if (images.isEmpty()) {
        prompts.warning(error);
        return std::nullopt;
    }
    // With no name given and a single image, pick stays 0 and no question is asked.
    qsizetype pick = 0;
    if (!member.isEmpty()) {
        pick = -1;
        // Stops at the first exact name match; pick falls back to -1 after each mismatch before
        // it.
        for (qsizetype i = 0; i < images.size() && pick < 0; ++i)
            pick = images[i].name == member ? i : -1;
        if (pick < 0) {
            prompts.warning(texts::get(T::ArchiveMemberGone, language).arg(member, path));
            return std::nullopt;
        }
    } else if (images.size() > 1) {
        QStringList names;
        for (const diskarchive::Image& image : images)
            names << image.name;
        pick = prompts.chooseItem(texts::get(T::ArchivePickPrompt, language).arg(shownName),
                                  texts::get(T::ArchivePickTitle, language), names);
        if (pick < 0 || pick >= images.size())
            return std::nullopt;
    }
    const auto bytes = diskarchive::unpack(path, kind, images[pick], language, &error);
    if (!bytes) {
        prompts.warning(error);
        return std::nullopt;
    }
    return Source{false, images[pick].name, *bytes};
}

} // namespace disksource
