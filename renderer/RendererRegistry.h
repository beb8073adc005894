// Registers the session renderer's classes (and the layers below it) with the class factory.
#pragma once

void registerRendererClasses();
