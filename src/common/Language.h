#pragma once

// The two languages the program speaks. How a language is stored in the settings file
// is the settings layer's business; everything else passes this type.
enum class Language { English, German };
