// Two generated folder trees for the folder benchmarks: FILES files spread over FOLDERS
// folders (nested a few levels deep, as source trees are), TOTAL_MB megabytes in all, file
// sizes skewed as in real trees (most small, a few large). PERCENT of the files differ:
// half of those by one byte at the same size (they must be read to the end of the
// difference), a quarter in size, a quarter on one side only. Fixed seed: the same trees
// every run.
// usage: gen_folder_trees OUT [FILES=70000] [FOLDERS=4000] [TOTAL_MB=1024] [PERCENT=1]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs("usage: gen_folder_trees OUT [FILES] [FOLDERS] [TOTAL_MB] [PERCENT]\n", stderr);
        return 1;
    }
    const std::string Out = argv[1];
    const long Files = argc > 2 ? std::atol(argv[2]) : 70000;
    const long Folders = argc > 3 ? std::atol(argv[3]) : 4000;
    const double TotalBytes = (argc > 4 ? std::atof(argv[4]) : 1024) * 1024 * 1024;
    const double Percent = argc > 5 ? std::atof(argv[5]) : 1;
    std::mt19937_64 Random(20270104);

    // Folder i hangs below folder i / 8 (0 is the root): about four levels for 4,000.
    std::vector<std::string> Paths(std::size_t(Folders) + 1);
    for (long i = 1; i <= Folders; ++i)
        Paths[std::size_t(i)] = Paths[std::size_t(i / 8)] + "/d" + std::to_string(i);
    for (const char *Side : {"/1", "/2"}) {
        ::mkdir(Out.c_str(), 0755);
        ::mkdir((Out + Side).c_str(), 0755);
        for (long i = 1; i <= Folders; ++i)
            ::mkdir((Out + Side + Paths[std::size_t(i)]).c_str(), 0755);
    }
    // Text-like bytes to cut files from: lines of varying length.
    std::string Pool;
    while (Pool.size() < (8u << 20)) {
        const int Length = int(Random() % 90);
        for (int c = 0; c < Length; ++c)
            Pool += char('a' + Random() % 26);
        Pool += '\n';
    }
    // Sizes: log-uniform from 100 bytes to 20 MB, scaled to the wanted total.
    std::vector<double> Sizes(static_cast<std::size_t>(Files));
    double Sum = 0;
    std::uniform_real_distribution<double> Exponent(std::log(100.0), std::log(20e6));
    for (double &Size : Sizes)
        Sum += Size = std::exp(Exponent(Random));
    const long Changed = long(Files * Percent / 100);
    long Written = 0;
    for (long f = 0; f < Files; ++f) {
        const std::size_t Size = std::size_t(Sizes[std::size_t(f)] * TotalBytes / Sum) + 1;
        std::string Content;
        Content.reserve(Size + 1);
        while (Content.size() < Size) {
            const std::size_t Start = Random() % (Pool.size() / 2);
            Content.append(Pool, Start, std::min(Size - Content.size(), Pool.size() / 2));
        }
        const std::string Name =
            Paths[std::size_t(1 + Random() % Folders)] + "/f" + std::to_string(f) + ".txt";
        // Changed files are spread evenly over the run.
        const bool Changes = Changed > 0 && f % (Files / Changed) == 0;
        const int How = Changes ? int(f / (Files / Changed)) % 4 : -1;
        for (int s = 1; s <= 2; ++s) {
            if ((How == 2 && s == 2) || (How == 3 && s == 1))
                continue; // one side only
            std::string Bytes = Content;
            if (s == 2 && How == 0)
                Bytes[Bytes.size() - 1 - Random() % Bytes.size()] ^= 1;
            if (s == 2 && How == 1)
                Bytes += "one more line\n";
            FILE *File = std::fopen((Out + "/" + std::to_string(s) + Name).c_str(), "wb");
            if (!File)
                return 2;
            std::fwrite(Bytes.data(), 1, Bytes.size(), File);
            std::fclose(File);
            Written += long(Bytes.size());
        }
    }
    std::printf("%ld files in %ld folders, %.0f MB written, %ld changed\n", Files, Folders,
                double(Written) / 1048576, Changed);
    return 0;
}
