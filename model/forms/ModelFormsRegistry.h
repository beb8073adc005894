// Registers the settings forms' classes: the title table and the form providers.
#pragma once

void registerModelFormsClasses();
