/*
 * Supplies the layer base class with its defaulted constructor and destructor.
 */
#include "VLPLayer.h"

VLPLayer::VLPLayer() = default;

VLPLayer::~VLPLayer() = default;
