// The build stamp that the console host carries in its image.
extern "C" {

char const* g_Corvantis_Framework_Kernel_ConsoleHost_Watermark =
    "[WM] Corvantis.Framework.Kernel.ConsoleHost version: t0255 generation: 1 revision: 0 Release "
    "2016.12.15 16:06:18";

char const* Corvantis_Framework_Kernel_ConsoleHost_Watermark() {
  return g_Corvantis_Framework_Kernel_ConsoleHost_Watermark;
}
}
