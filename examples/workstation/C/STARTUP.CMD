@ECHO OFF
REM Start-up commands of workstation WS-DEMO01
REM Bring up the host communications subsystem first.
STARTTRN
REM This command starts Central Services automatically when you reboot.
REM It must be in front of any LAN Requester startup commands.
START TARBOCS
REM This command starts NetBEUI over SNA automatically when you reboot.
REM It must be in front of any LAN Requester startup commands.
START TARBO
REM This command delays the system's startup until NetBEUI over SNA
REM is up and running.
TARBOWT
REM TRBLINK will keep the Trennic links active.
START TRBLINK /Q
NET START REQ
NET USE P: \\NWFS01\PROJEKTE
LOGON HALL3ADM /D:NORDWERK
EXIT
