// Virtual-key codes the game tests with async_key_state(). The numbers are the ones the
// game's key handling was written against (the Windows virtual-key numbering).
#pragma once

namespace plat {

enum VirtualKey : int {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,  // Alt
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,  // Page Up
    VK_NEXT = 0x22,   // Page Down
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
    // '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A, as their ASCII codes.
    VK_ADD = 0x6B,       // keypad +
    VK_SUBTRACT = 0x6D,  // keypad -
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_F3 = 0x72,
    VK_F4 = 0x73,
    VK_F5 = 0x74,
    VK_F12 = 0x7B,  // the screenshot key: taken by the platform layer, never by a screen
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
};

constexpr int VK_KEY_COUNT = 256;

}  // namespace plat
