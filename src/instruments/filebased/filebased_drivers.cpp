#include "instruments/filebased/filebased_drivers.h"

#include "instruments/drivers/driver_registry.h"
#include "instruments/filebased/drive_scan.h"
#include "instruments/filebased/gpsdump_driver.h"
#include "instruments/filebased/oudie_driver.h"
#include "instruments/filebased/program_folder_drivers.h"
#include "instruments/filebased/skytraxx2_driver.h"

namespace vs {

void registerFileBasedDrivers() {
    registerDriverClass<FilebasedFamily>("FILEBASED_FAMILY", "VARIOMITGPS");
    registerDriverClass<Skytraxx2>("SKYTRAXX2", "FILEBASED_FAMILY");
    registerDriverClass<Lk8000>("LK8000", "FILEBASED_FAMILY");
    registerDriverClass<Flytec7000>("FLYTEC7000", "FILEBASED_FAMILY");
    registerDriverClass<Xcsoar>("XCSOAR", "FILEBASED_FAMILY");
    registerDriverClass<Oudie3>("OUDIE3", "FILEBASED_FAMILY");
    registerDriverClass<Hyper>("HYPER", "OUDIE3");
    registerDriverClass<Volirium>("VOLIRIUM", "FILEBASED_FAMILY");
    registerDriverClass<Xctrack>("XCTRACK", "FILEBASED_FAMILY");
    registerDriverClass<VarioGpsDump>("VARIOGPSDUMP", "FILEBASED_FAMILY");
    setXctDeviceInfoFunction(getXctDeviceInfoFromHeaderLine);
    setSkytraxxDeviceInfoFunction(getSkytraxxDeviceInfoFromHeaderLine);
    static FileBasedListHooks hooks;
    setInstrumentListHooks(&hooks);
}

}  // namespace vs
