// Registers the file windows' classes with the class factory: the transfer list with its window
// in place of the shell's stand-in, and the file manager's window controller.
#pragma once

void registerFileManagerClasses();
