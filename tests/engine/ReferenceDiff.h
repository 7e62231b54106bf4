// The difference search as it stood before the search was confined to the diagonals
// that can matter: every diagonal of every front, in the plain textbook form. Kept only
// so the tests can demand bit-identical scripts and progress fronts from the fast one.
#pragma once

#include "ChangeRec.h"

#include <cstdint>
#include <optional>
#include <vector>

class ReferenceDiff
{
public:
    // Fronts as they stand at each pump point, then once more after the run.
    struct Fronts {
        int forwardX, backwardX;
        bool operator==(const Fronts &) const = default;
    };

    void Execute(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b);
    const std::vector<TChangeRec> &Changes() const { return fChangeList; }
    const std::vector<Fronts> &Pumps() const { return fPumps; }

private:
    enum Kind { AddRange, DelRange, DelDiagDel, AddDiagAdd, AddDel, AddDiagDel, DelDiagAdd };
    struct Split {
        int x, y, xe, ye;
    };

    void RecursiveDiff(int x1, int y1, int x2, int y2);
    bool ForwardPass(int D, int delta, int x1, int y1, int x2, int y2, Split &split);
    bool BackwardPass(int D, int delta, int x1, int y1, int x2, int y2, Split &split);
    Kind TwoEditShape(int x1, int y1, int x2, int delta) const;
    void AddToScript(int x1, int y1, int x2, int y2, Kind kind);
    void Add(int x, int y);
    void Delete(int x);
    void Push(std::optional<TChangeRec> &pending);
    void PushAdd();
    void PushDel();

    int MaxD = 0;
    const uint32_t *Array1 = nullptr;
    const uint32_t *Array2 = nullptr;
    std::vector<int32_t> fStoreF, fStoreB;
    int32_t *vf = nullptr;
    int32_t *vb = nullptr;
    int fForwardX = 0, fBackwardX = 0;
    std::vector<Fronts> fPumps;
    std::vector<TChangeRec> fChangeList;
    std::optional<TChangeRec> fLastAdd, fLastDel, fLastMod;
};
