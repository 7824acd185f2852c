#pragma once

#include <QString>

// " V<major>.<minor> r<patch>" from the project version.
QString VersionText();
