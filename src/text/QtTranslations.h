#pragma once

#include "common/Language.h"
#include <QtGlobal>

namespace texts {

// Qt's own words (file dialog, standard buttons) in the language, from
// Qt's translation catalogues; English needs none.
void useQtTranslations(Language language);

} // namespace texts
