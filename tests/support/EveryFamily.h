#pragma once
// Every device family registered as the application registers it: the
// model with the device factory and the control panel its devices get.
namespace vantor_test {

void vRegisterEveryFamilyWithPanels();
// Every family's hooks back to none (no panels, no glue).
void vResetEveryFamilyHooks();

}  // namespace vantor_test
