// The one way events enter a window: from the adapter, through UiOps, to the form
// connected to it. Kept apart from the port's checks, which the forms call.
#include "window/port.h"

void UiOps::Deliver(ControlId control, Event event) {
    if (sink_ != nullptr) sink_->Dispatch(control, event);
}

void UiOps::DeliverKeptFilesChanged() {
    if (sink_ != nullptr) sink_->KeptFilesChanged();
}
