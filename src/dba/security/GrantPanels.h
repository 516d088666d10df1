#pragma once

// Registers the user and role manager's Role, System, Consumer and Quota tabs.
void RegisterGrantPanels();
