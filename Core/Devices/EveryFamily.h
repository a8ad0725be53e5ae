#pragma once
// Every device family's model registered with the device factory, as the
// application registers them (panels and glue are the platform's own).
void vRegisterEveryDeviceFamily();
