#pragma once

class TBalanca;
struct TParametrizacaoPeriferico;

// The scale reader set up from a terminal's peripheral record, as the weighing station and the
// return weighing use it: stability position and character, weight position, length and
// decimals, stability mode, repeated readings and the Prix protocol. The reader's other
// settings (sequence numbers, bracketed protocol, buffer length, start character) are not
// switched on by the record and keep their values.
void ConfiguraBalanca(TBalanca& balanca, const TParametrizacaoPeriferico& p);
