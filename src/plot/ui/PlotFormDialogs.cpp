#include "plot/ui/PlotFormDialogs.h"

namespace vireon {

PlotFormDialogs InteractiveDialogs() {
  PlotFormDialogs dialogs;
  dialogs.ChooseFile = AskForFile;
  dialogs.Confirm = AskConfirmation;
  dialogs.ShowMessage = ShowInformation;
  return dialogs;
}

}  // namespace vireon
