// The token loop: at each position the alternatives of the grammar are tried
// in one fixed order (the symbol references first, literal text last) and
// the first that succeeds decides what the text there is. Only the
// alternatives whose first bytes include the byte at the position are tried;
// the others could not succeed there.
#pragma once

#include <span>

#include "doc/doc_rule.h"

namespace corvane::doc {

// The alternatives in the order they are tried.
std::span<const Alternative> tokenAlternatives();

// The first alternative that succeeds at `pos`; fails only at the end.
Outcome parseToken(const DocText& text, size_t pos);

// Applies parseToken from `pos` until it fails: the tokens of every step in
// order and the position where the loop stopped.
Match parseTokens(const DocText& text, size_t pos);

}  // namespace corvane::doc
