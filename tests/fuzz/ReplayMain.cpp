// Runs a fuzz target without libFuzzer, as part of the test suite: every kept input
// of its corpus (the regression cases), then a fixed number of inputs made by mutating
// them with a fixed seed, so a failure repeats exactly.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
QByteArray mutate(QByteArray input, std::mt19937& random) {
    const int steps = 1 + int(random() % 8);
    for (int s = 0; s < steps; ++s) {
        const auto at = [&] { return input.isEmpty() ? 0 : qsizetype(random() % input.size()); };
        switch (random() % 6) {
        case 0: // flip a bit
            if (!input.isEmpty())
                input[at()] = char(input[at()] ^ (1 << (random() % 8)));
            break;
        case 1: // a byte that parsers care about
        {
            static const char special[] = {'\0', '\b', '\n', '\r', ',', '.', '-',       '&',
                                           'e',  'H',  '=',  '[',  ']', '9', char(0xFF)};
            input.insert(at(), special[random() % sizeof special]);
            break;
        }
        case 2: // drop a piece
            if (!input.isEmpty())
                input.remove(at(), qsizetype(random() % 16));
            break;
        case 3: // repeat a piece
            if (!input.isEmpty()) {
                const qsizetype from = at();
                input.insert(at(), input.mid(from, qsizetype(random() % 64)));
            }
            break;
        case 4: // random bytes
            for (int i = int(random() % 8); i > 0; --i)
                input.insert(at(), char(random()));
            break;
        default: // a long run
            input.insert(at(), QByteArray(qsizetype(random() % 5000), char(random())));
            break;
        }
    }
    return input.left(1 << 20);
}

void run(const QByteArray& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()),
                           size_t(input.size()));
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER RUNS [SEED]\n", argv[0]);
        return 2;
    }
    std::vector<QByteArray> corpus{QByteArray()};
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            corpus.push_back(file.readAll());
    }
    for (const QByteArray& input : corpus)
        run(input);
    const long runs = std::strtol(argv[2], nullptr, 10);
    const unsigned seed = argc > 3 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : 1u;
    std::mt19937 random(seed);
    for (long i = 0; i < runs; ++i)
        run(mutate(corpus[random() % corpus.size()], random));
    std::printf("%zu kept inputs and %ld mutations (seed %u) passed\n", corpus.size(), runs, seed);
    return 0;
}
