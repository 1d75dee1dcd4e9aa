# The diskette drives: plain files standing in for the devices (an empty one
# reads as a diskette without an archive).
for d in fd0135ds18 rfd0135ds18 fd1135ds18 rfd1135ds18 fd096ds15 fd196ds15; do
    [ -e /dev/$d ] || : >/dev/$d
    chmod 0666 /dev/$d
done
