#!/bin/bash
# Runs a command inside a private network of namespaces that only this run sees.
#
#   zvnet.sh [--hosts N] [--net2 M] -- command [args...]   (N at most 498, M at most 244)
#
# The network: a namespace "<id>-lan" holding a bridge, the namespace "<id>-h0"
# in which the command runs (address 10.77.0.10/24 on interface zv0), and N
# further hosts "<id>-h1".."<id>-hN" (10.77.0.11.. on their zv0) for simulated
# units. Nothing is connected to the machine's own network; everything is
# removed when the command ends.
#
# With --net2 M a second network joins: a bridge br1 of its own, a second
# adapter zv1 of the command's namespace (10.77.2.10/24) and M hosts
# "<id>-n1".."<id>-nM" (10.77.2.11..) on it. The command's default route stays
# on zv0.
#
# The command sees:
#   ZV_HOST_NETNS      inode of the namespace the runner started in
#   ZV_NETNS_SELF      its own namespace name, ZV_NETNS_SELF_ADDR its address
#   ZV_NETNS_HOSTS     the further hosts' namespace names (space-separated)
#   ZV_NETNS_ADDRS     their addresses, in the same order
#   ZV_NETNS_SELF_ADDR2, ZV_NETNS_HOSTS2, ZV_NETNS_ADDRS2
#                      the same for the second network (only with --net2)
set -euo pipefail

hosts=${ZVNET_HOSTS:-4}
net2=-1
while [ $# -gt 0 ]; do
  case "$1" in
    --hosts) hosts=$2; shift 2 ;;
    --net2) net2=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: zvnet.sh [--hosts N] [--net2 M] -- command..." >&2; exit 2; }
if ((net2 > 244)); then echo "zvnet.sh: --net2 takes at most 244 hosts" >&2; exit 2; fi
if [ "$(id -u)" != 0 ]; then
  echo "zvnet.sh: network namespaces need root" >&2
  exit 2
fi

id="zvn-$$-$RANDOM"

# Namespaces left by a runner that was killed before its clean-up ran.
for ns in $(ip netns list 2>/dev/null | awk '{print $1}' | grep '^zvn-[0-9]*-' || true); do
  owner=${ns#zvn-}; owner=${owner%%-*}
  [ -d "/proc/$owner" ] || ip netns del "$ns" 2>/dev/null || true
done
lan="$id-lan"
made=()

cleanup() {
  for ns in "${made[@]}"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
  done
  for ns in "${made[@]}"; do ip netns del "$ns" 2>/dev/null || true; done
}
trap cleanup EXIT INT TERM

host_ns=$(readlink /proc/self/ns/net)

ip netns add "$lan"; made+=("$lan")
ip -n "$lan" link set lo up
ip -n "$lan" link add br0 type bridge
ip -n "$lan" link set br0 up

add_link() {  # namespace address bridge interface
  local ns=$1 addr=$2 bridge=$3 dev=$4 port=p${#made[@]}$4
  ip link add "$dev" netns "$ns" type veth peer name "$port" netns "$lan"
  ip -n "$lan" link set "$port" master "$bridge" up
  ip -n "$ns" addr add "$addr/24" broadcast "${addr%.*}.255" dev "$dev"
  ip -n "$ns" link set "$dev" up
}

add_host() {  # name address [bridge]
  local ns=$1 addr=$2
  ip netns add "$ns"; made+=("$ns")
  ip -n "$ns" link set lo up
  add_link "$ns" "$addr" "${3:-br0}" zv0
  ip -n "$ns" route add default dev zv0 2>/dev/null || true
}

add_host "$id-h0" 10.77.0.10
names=(); addrs=()
# Hosts 1..244 take 10.77.0.11..254; further hosts go on to 10.77.1.1.. (the
# same wire, a second /24 network, as an additional scanned network).
for ((i = 1; i <= hosts; i++)); do
  if ((i <= 244)); then addr="10.77.0.$((10 + i))"; else addr="10.77.1.$((i - 244))"; fi
  add_host "$id-h$i" "$addr"
  names+=("$id-h$i"); addrs+=("$addr")
done

names2=(); addrs2=(); env2=()
if ((net2 >= 0)); then
  ip -n "$lan" link add br1 type bridge
  ip -n "$lan" link set br1 up
  add_link "$id-h0" 10.77.2.10 br1 zv1
  for ((i = 1; i <= net2; i++)); do
    add_host "$id-n$i" "10.77.2.$((10 + i))" br1
    names2+=("$id-n$i"); addrs2+=("10.77.2.$((10 + i))")
  done
  env2=(ZV_NETNS_SELF_ADDR2=10.77.2.10 "ZV_NETNS_HOSTS2=${names2[*]}" "ZV_NETNS_ADDRS2=${addrs2[*]}")
fi

# Wait until every veth reports carrier, so the first datagram is not lost.
for ((t = 0; t < 50; t++)); do
  down=$(ip -n "$lan" -o link show type veth | grep -c 'state DOWN' || true)
  [ "$down" = 0 ] && break
  sleep 0.02
done

set +e
ip netns exec "$id-h0" env \
  ZV_HOST_NETNS="$host_ns" ZV_NETNS_SELF="$id-h0" ZV_NETNS_SELF_ADDR=10.77.0.10 \
  ZV_NETNS_HOSTS="${names[*]}" ZV_NETNS_ADDRS="${addrs[*]}" "${env2[@]}" "$@"
rc=$?
exit $rc
