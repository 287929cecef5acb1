#pragma once
// Window messages from the game library to the host window.
#include <cstdint>

constexpr uint32_t WM_CLET_GRAPHNOTIFY = 0x470;
constexpr uint32_t WM_CLET_DESTROYED = 0x471;
constexpr uint32_t WM_CLET_CONTROL = 0x1112;
constexpr uint32_t WM_CLET_OVERLAYDC = 0x1114;
