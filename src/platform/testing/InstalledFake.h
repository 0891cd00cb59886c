// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every platform service is reached the same way: an accessor returns the
// installed implementation, or the real one when none is, and its Set
// function installs another (nullptr: the real one again; never owned). A
// fake derives from InstalledFake, which installs it for as long as it lives.
namespace zodi {

template <class Interface, void (*Install)(Interface*)>
class InstalledFake : public Interface {
 public:
  InstalledFake() { Install(this); }
  ~InstalledFake() override { Install(nullptr); }
  InstalledFake(const InstalledFake&) = delete;
  InstalledFake& operator=(const InstalledFake&) = delete;
};

}  // namespace zodi
