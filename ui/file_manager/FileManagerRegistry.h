// Registers the file windows' classes with the class factory: the transfer list with its window
// in place of the shell's stand-in, the file manager's window controller and the clipboard
// downloads' windows.
#pragma once

void registerFileManagerClasses();
