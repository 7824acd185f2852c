/*
 * Builds the version text, with its leading space, from the project's version macros.
 */
#include "Version.h"

#include "TrackferryVersion.h"

QString VersionText() {
    return QStringLiteral(" V%1.%2 r%3")
        .arg(TRACKFERRY_VERSION_MAJOR)
        .arg(TRACKFERRY_VERSION_MINOR)
        .arg(TRACKFERRY_VERSION_PATCH);
}
