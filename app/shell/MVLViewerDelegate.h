// What a viewer's owner offers it: the session that the viewer shows answers this interface to
// queryClass. It carries no operations of its own; a viewer that is handed an object asks it for
// this interface to tell a session owner from anything else.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(MVLViewerDelegate);

class MVLViewerDelegate : public MObject {
    K_INTERFACE(MVLViewerDelegate, MObject)
};
