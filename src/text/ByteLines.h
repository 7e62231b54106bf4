// A text as git's merge sees it: bytes cut after every LF and nothing else, so a CR is a
// byte of its line and every byte goes back out as it came in. The harness merges files
// this way because what it prints must be exactly what `git merge-file` prints, which
// never decodes a file.
#pragma once

#include "LineStore.h"

// The lines of Bytes, each held as Latin-1 characters that stand for its bytes one to one
// (the LF that ends it is not part of it). The store shares Bytes (no copy), so bytes that
// view a mapping keep it in use while the store lives. Every line has the break LF, but
// the last one when the text does not end in LF; an empty text has no lines.
TLineStore LinesOfBytes(const QByteArray &Bytes);
