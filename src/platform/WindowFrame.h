// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window manager may offer on the frame of a fixed dialog. Qt asks
// the window manager for every function (minimise and maximise included) when
// a window has no close button, and some managers add minimise to every
// dialog; these dialogs ask for exactly their own and are typed as utility
// windows, which no manager minimises on its own.
class QWidget;

namespace zodi {

enum class FrameButtons {
  None,        // a title bar without border icons: the window can only be moved
  SystemMenu,  // the system menu and its close button; no minimise, no maximise
};

// Call before the window is mapped (from its showEvent, for instance). Does
// nothing where the window system has no such hints.
void RestrictFrameButtons(QWidget* window, FrameButtons buttons);

// Some window managers (openbox) offer minimise on every window whatever it
// asks for, and minimise a modal window together with the window it belongs
// to. A window kept from minimising is shown again at once, and so is every
// window above it in its parent chain.
void KeepFromMinimising(QWidget* window);

}  // namespace zodi
