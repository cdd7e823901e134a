#pragma once
// The pages of the main window that the home tab brings: the home page
// (recent documents), the header with the address and search field and the
// collections panel.

#include "shell/collection_view_controller.h"
#include "shell/head_view.h"
#include "shell/history_view_controller.h"
