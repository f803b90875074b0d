start quillet log -f C:\Q.LOG logfile 1e400 sessions -99999999999 sendbuf 4096 dgtimeout 120 llchain LOG TCP GW GW2
qxmap -w add 10.0.0.0 0xFFFFFF00 N T
qxmap add 10.67.300.1 255.0.0.0 NET T
qxmap add
ifconfig sna0 1..2.3.4.5 netmask 255.0.0.0
SET QXMODE_DEFAULT = #inter
SET QXMODE4294967295=B
SET QXMODE21 = 1MODE
