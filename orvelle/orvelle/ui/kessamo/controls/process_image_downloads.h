// Lets the image views download through the process's service core.
#pragma once

// Installs the getter; the main library calls it once at start-up.
void InstallProcessImageDownloads();
