#pragma once
// The service's online document opener behind the document view's opener
// interface.

#include "docview/mu_document_controller.h"

namespace docview {

std::unique_ptr<DocumentOpener> makeServiceOpener();

}  // namespace docview
