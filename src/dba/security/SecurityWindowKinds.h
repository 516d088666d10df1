#pragma once

// Makes the window kind "Security" open the User Security window, and gives the Create User
// and Create Role windows the user and role manager.
void RegisterSecurityWindowKinds();
