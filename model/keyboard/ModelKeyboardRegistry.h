// Registers the local keyboard's classes (and the connection core below it) with the class factory.
#pragma once

void registerModelKeyboardClasses();
