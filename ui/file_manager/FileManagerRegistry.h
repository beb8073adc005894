// Registers the file windows' classes with the class factory: the transfer list with its window
// in place of the shell's stand-in.
#pragma once

void registerFileManagerClasses();
