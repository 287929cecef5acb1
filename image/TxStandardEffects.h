#pragma once
// The effect and screen-effect routines of this library, registered under their numbers.

// Registers effects 0-2, 4-6, 9-14, 16 and 18 in both forms, 15 in run-length form only, and the
// four screen effects. 3, 7, 8 and 17 keep no routine.
void TxRegisterStandardEffects();
