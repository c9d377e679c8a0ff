// A network of the process's own: a loopback of its own, up, which the programs it
// starts share. Programs that bind fixed ports (network play's 1500 and 1501) then hold
// them apart from every other run on the machine.
#pragma once

namespace testsupport {

// Moves the process into a network namespace of its own (inside a user namespace of its
// own where the system asks for one) and brings its loopback up. Must run before any
// thread starts. False where the system gives no process a network of its own.
bool RedPropia();

}  // namespace testsupport
