// One change of a script. Indexes are 0-based: x counts lines of file 1, y lines of
// file 2. Records of a script stand in strictly ascending x; the lines not covered by a
// record pair up in order, and y is the file-2 index that pairing reaches.
#pragma once

enum TChangeKind : int {
    ckAdd = 0,    // lines y .. y+Range-1 of file 2 inserted before line x of file 1
    ckDelete = 1, // lines x .. x+Range-1 of file 1 removed; y is always 0
    ckModify = 2, // lines x .. x+Range-1 of file 1 replaced one for one from line y on
};

struct TChangeRec {
    TChangeKind Kind = ckAdd;
    int x = 0;
    int y = 0;
    int Range = 0; // at least 1 in a finished script

    friend bool operator==(const TChangeRec &, const TChangeRec &) = default;
};
