#pragma once
// The node that holds the overlay's buttons: it takes the clicks and draws its children.
#include "FlowObject.h"

class FlowBoard : public FlowObject {};
