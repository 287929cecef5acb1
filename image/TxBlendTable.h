#pragma once
// The shared blend table of effect 18: 4 modes x 32 destination x 32 source 5-bit values, one
// byte each, mode-major: entry (m, d, s) is byte m * 1024 + d * 32 + s.
#include <cstdint>

constexpr int kTxBlendTableSize = 4096;

// Null until built.
extern uint8_t* TxBlendTable;

// Allocates and fills the table when there is none; a table that exists is kept.
void TxBuildBlendTable();
// Frees the table and clears the pointer; nothing without one.
void TxFreeBlendTable();

constexpr int TxBlendIndex(int mode, int d, int s) { return mode * 1024 + d * 32 + s; }
