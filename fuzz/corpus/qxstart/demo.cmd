@REM Sockets over SNA startup file

@REM First, start the Quillet program.

start quillet log -f C:\SOCKSNA\QUILLET.LOG logfile 200000 sessions 30 LOG

@REM Next, tell Sockets over SNA how to map IP addresses to LU names.
@REM Wait for Sockets over SNA to get set up before continuing.
qxmap -w add 10.67.12.0 255.255.255.0 NORDNET QXH3

qxmap add 10.68.4.0 255.255.255.0 NORDNET QXLB
qxmap add 10.70.1.0 255.255.255.0 NORDLAB QXLA

@REM Use IFCONFIG to define the local address
ifconfig sna0 10.67.12.5 netmask 255.255.255.0
route add 10.68.4.0 10.67.12.5 0
route add 10.70.1.0 10.67.12.5 0
