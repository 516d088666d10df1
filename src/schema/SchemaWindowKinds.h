#pragma once

// Registers the index editor as the detail panel of kind INDEX, and the Edit Index window
// and the Script Options dialog under their opener names.
void RegisterSchemaWindowKinds();
