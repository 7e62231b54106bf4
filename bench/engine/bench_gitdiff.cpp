// bench_gitdiff [LINES] [RUNS]: git's two-way diff (GitDiffHunks) against git itself on
// the same generated pairs: a source-like text of LINES lines (default 1,000,000) and
// copies with 0.1 %, 1 % and 10 % of the lines changed. Ours is timed on class ids (the
// caller classifies the lines, which is not timed), git as `git diff --no-index -U0
// --diff-algorithm=...` under GNU time (wall clock and peak memory, warm cache), for
// myers, patience and histogram. Both are the best of RUNS (default 3); "vs git" says
// whether our hunks are git's, hunk for hunk.
#include "GitDiff.h"
#include "TextGen.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace
{

std::vector<uint32_t> Classes(const TextLines &Lines,
                              std::unordered_map<std::string, uint32_t> &Numbers)
{
    std::vector<uint32_t> ids;
    ids.reserve(Lines.size());
    for (const std::string &line : Lines)
        ids.push_back(Numbers.emplace(line, uint32_t(Numbers.size())).first->second);
    return ids;
}

std::string GitDiffCommand(const std::string &Dir, const char *Algorithm)
{
    return "git -c diff.indentHeuristic=false diff --no-index -U0 --diff-algorithm=" +
           std::string(Algorithm) + " " + Dir + "/a " + Dir + "/b";
}

// git's hunks, from the "@@ -a,b +c,d @@" lines of its output (a count left out is 1, a
// start with a zero count is the line before the hunk).
std::vector<THunk> GitHunks(const std::string &Dir, const char *Algorithm)
{
    std::vector<THunk> hunks;
    FILE *out = popen((GitDiffCommand(Dir, Algorithm) + " | grep '^@@ '").c_str(), "r");
    if (!out)
        return hunks;
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
        THunk h;
        char *end = nullptr;
        h.A = int(std::strtol(line + 4, &end, 10));
        h.CountA = *end == ',' ? int(std::strtol(end + 1, &end, 10)) : 1;
        h.B = int(std::strtol(end + 2, &end, 10));
        h.CountB = *end == ',' ? int(std::strtol(end + 1, &end, 10)) : 1;
        h.A -= h.CountA > 0;
        h.B -= h.CountB > 0;
        hunks.push_back(h);
    }
    pclose(out);
    return hunks;
}

struct TGitFigures {
    double Seconds = -1;
    long PeakKb = -1;
};

// One run of git under GNU time, its output discarded.
TGitFigures TimeGit(const std::string &Dir, const char *Algorithm)
{
    TGitFigures f;
    const std::string timed = "/usr/bin/time -f '%e %M' -o " + Dir + "/time " +
                              GitDiffCommand(Dir, Algorithm) + " >/dev/null 2>&1";
    if (std::system(timed.c_str()) == -1)
        return f;
    if (FILE *t = std::fopen((Dir + "/time").c_str(), "r")) {
        // GNU time puts "Command exited with non-zero status 1" first: git found changes.
        char line[256];
        while (std::fgets(line, sizeof line, t))
            std::sscanf(line, "%lf %ld", &f.Seconds, &f.PeakKb);
        std::fclose(t);
    }
    return f;
}

double SecondsOf(const std::vector<uint32_t> &A, const std::vector<uint32_t> &B,
                 uint32_t ClassCount, TDiffAlgorithm Algorithm, std::vector<THunk> &Hunks)
{
    const auto start = std::chrono::steady_clock::now();
    Hunks = GitDiffHunks(A.data(), int(A.size()), B.data(), int(B.size()), ClassCount, Algorithm);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    char dirTemplate[] = "/tmp/bench_gitdiff_XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        std::perror("bench_gitdiff");
        return 2;
    }
    const std::string dir = dirTemplate;
    const std::pair<TDiffAlgorithm, const char *> algorithms[] = {
        {TDiffAlgorithm::Myers, "myers"},
        {TDiffAlgorithm::Patience, "patience"},
        {TDiffAlgorithm::Histogram, "histogram"}};
    const TextLines base = GenerateSource(lines, 1);
    std::printf("%-8s %7s %-9s %7s %6s %8s %8s %8s\n", "lines", "changed", "algorithm", "hunks",
                "vs git", "ours ms", "git ms", "git MB");
    for (const double percent : {0.1, 1.0, 10.0}) {
        const TextLines other = ApplyChanges(base, percent / 100, 2);
        if (!WriteLines((dir + "/a").c_str(), base) || !WriteLines((dir + "/b").c_str(), other)) {
            std::perror("bench_gitdiff");
            return 2;
        }
        std::unordered_map<std::string, uint32_t> numbers;
        const std::vector<uint32_t> a = Classes(base, numbers), b = Classes(other, numbers);
        const auto classCount = uint32_t(numbers.size());
        for (const auto &[algorithm, name] : algorithms) {
            std::vector<THunk> hunks;
            double ours = 1e9;
            for (int r = 0; r < runs; ++r)
                ours = std::min(ours, SecondsOf(a, b, classCount, algorithm, hunks));
            const std::vector<THunk> gitHunks = GitHunks(dir, name); // also warms the cache
            TGitFigures git{1e9, -1};
            for (int r = 0; r < runs; ++r) {
                const TGitFigures f = TimeGit(dir, name);
                if (f.Seconds >= 0 && f.Seconds < git.Seconds)
                    git = f;
            }
            std::printf("%-8d %5.1f %% %-9s %7zu %6s %8.1f %8.1f %8.1f\n", lines, percent, name,
                        hunks.size(), hunks == gitHunks ? "same" : "DIFFER", ours * 1e3,
                        git.Seconds * 1e3, double(git.PeakKb) / 1024);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of this process (texts, classes and all diffs): %.1f MB\n",
                double(usage.ru_maxrss) / 1024);
    std::remove((dir + "/a").c_str());
    std::remove((dir + "/b").c_str());
    std::remove((dir + "/time").c_str());
    std::remove(dir.c_str());
    return 0;
}
